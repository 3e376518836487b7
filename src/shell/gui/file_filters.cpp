/*
 * Holds the two stored filter lists and the string functions for them. ToNameFilters splits a list
 * into Qt's form, FilterExtension reads an extension back out of one such entry, and
 * WithDefaultExtension adds an extension to a name. FilterExtension depends on the brackets and
 * spaces that ToNameFilters writes, so the two must change together.
 */
#include "shell/gui/file_filters.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vorn {

// Fields alternate between description and patterns. The compiler joins the literals, so a piece
// added at the end must begin with its own "|".
const char* const kOpenDialogFilters =
    "File grafici "
    "comuni|*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;*.jp2;*.j2k;*.dcx;*.crw;"
    "*.avi;*.mpg;*.wmv|Tutti|*.*|TIFF Bitmap (TIF;TIFF;FAX;G3N;G3F)|*.tif;*.tiff;*.fax;*.g3n;*.g3f|CompuServe Bitmap "
    "(GIF)|*.gif|JPEG Bitmap (JPG;JPEG;JPE)|*.jpg;*.jpeg;*.jpe|PaintBrush (PCX)|*.pcx|Windows Bitmap "
    "(BMP;DIB;RLE)|*.bmp;*.dib;*.rle|Windows Icon (ICO)|*.ico|Windows Cursor (CUR)|*.cur|Portable Network Graphics "
    "(PNG)|*.png|Windows Metafile (WMF)|*.wmf|Enhanced Windows Metafile (EMF)|*.emf|Targa Bitmap "
    "(TGA;TARGA;VDA;ICB;VST;PIX)|*.tga;*.targa;*.vda;*.icb;*.vst;*.pix|Portable Pixmap, GrayMap, BitMap "
    "(PXM;PPM;PGM;PBM)|*.pxm;*.ppm;*.pgm;*.pbm|Wireless Bitmap (WBMP)|*.wbmp|JPEG2000 (JP2)|*.jp2|JPEG2000 Code Stream "
    "(J2K;JPC;J2C)|*.j2k;*.jpc;*.j2c|Multipage PCX (DCX)|*.dcx|Camera RAW "
    "(CRW;CR2;NEF;RAW;PEF;RAF;X3F;BAY;ORF;SRF;MRW;DCR)|*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*."
    "mrw;*.dcr|Video for Windows (AVI)|*.avi|Mpeg (MPEG)|*.mpeg;*.mpg|Windows Media Video (WMV)|*.wmv"
    // Today's formats follow the historical list, which stays as it was.
    "|WebP (WEBP)|*.webp|AVIF (AVIF)|*.avif|HEIF Image (HEIC;HEIF)|*.heic;*.heif|JPEG XL (JXL)|*.jxl";

const char* const kSaveDialogFilters =
    "JPEG Bitmap (JPG)|*.jpg|CompuServe Bitmap (GIF)|*.gif|TIFF Bitmap (TIF)|*.tif|PaintBrush (PCX)|*.pcx|Portable "
    "Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp|OS/2 Bitmap (BMP)|*.bmp|Targa Bitmap (TGA)|*.tga|Portable "
    "PixMap (PXM)|*.pxm|Portable PixMap (PPM)|*.ppm|Portable GreyMap (PGM)|*.pgm|Portable Bitmap (PBM)|*.pbm|JPEG2000 "
    "(JP2)|*.jp2|JPEG2000 Code Stream (J2K)|*.j2k|Multipage PCX (DCX)|*.dcx"
    "|WebP (WEBP)|*.webp|AVIF (AVIF)|*.avif|JPEG XL (JXL)|*.jxl";

QStringList ToNameFilters(const QString& stored) {
  const QStringList parts = stored.split('|');
  QStringList filters;
  // Stepping in pairs drops a last description that has no patterns: five parts give two filters.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    filters << parts[i] + " (" + patterns + ")";
  }
  return filters;
}

QString FilterExtension(const QString& nameFilter) {
  // The bracket must be followed at once by "*.", so in "TIFF Bitmap (TIF) (*.tif *.tiff)" the
  // "(TIF)" is passed over and the result is "tif". In "(*.*)" the second star is not a letter or
  // digit, so nothing matches.
  static const QRegularExpression firstPattern(R"(\(\*\.([A-Za-z0-9]+)[ )])");
  const QRegularExpressionMatch match = firstPattern.match(nameFilter);
  return match.hasMatch() ? match.captured(1) : QString();
}

QString WithDefaultExtension(const QString& fileName, const QString& extension) {
  if (extension.isEmpty() || fileName.isEmpty()) return fileName;
  // Only the last component is searched, so "a.b/photo" still gets an extension, while "photo."
  // already has a dot and stays as it is.
  if (QFileInfo(fileName).fileName().contains('.')) return fileName;
  return fileName + "." + extension;
}

}  // namespace vorn
