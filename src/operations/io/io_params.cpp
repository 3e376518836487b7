/*
 * Returns a parameter record to its defaults while reader and writer options keep their values.
 * LoadFromFile calls it once the input has opened and before the codec runs, so markers or EXIF of
 * the previous file do not reach the next save.
 */
#include "operations/io/io_params.h"

namespace vorn {

// Members not copied fall back to their initialisers: after a 72 dpi file, one that states no
// density loads with DpiX 300.
void TIOParamsVals::ResetFileInfo() {
  // Start from a fresh record and carry the writer options over, so a field
  // added later is reset unless someone decides it is a writer option.
  TIOParamsVals fresh;
  // A reader option: the JPEG decoder reads it after this reset, so losing it would decode
  // thumbnails at full size.
  fresh.JPEG_DecodeAtLeast = JPEG_DecodeAtLeast;
  fresh.JPEG_Quality = JPEG_Quality;
  fresh.JPEG_DCTMethod = JPEG_DCTMethod;
  fresh.JPEG_OptimalHuffman = JPEG_OptimalHuffman;
  fresh.JPEG_Smooth = JPEG_Smooth;
  fresh.PNG_Interlaced = PNG_Interlaced;
  fresh.PNG_Filter = PNG_Filter;
  fresh.PNG_Compression = PNG_Compression;
  fresh.Background = Background;
  fresh.EmbedICCProfile = EmbedICCProfile;
  fresh.TIFF_Compression = TIFF_Compression;
  fresh.TIFF_JPEGQuality = TIFF_JPEGQuality;
  fresh.GIF_Interlaced = GIF_Interlaced;
  fresh.GIF_Transparent = GIF_Transparent;
  fresh.GIF_TranspColor = GIF_TranspColor;
  fresh.PCX_Version = PCX_Version;
  fresh.PCX_Compression = PCX_Compression;
  fresh.TGA_Compressed = TGA_Compressed;
  fresh.TGA_Descriptor = TGA_Descriptor;
  fresh.TGA_Author = TGA_Author;
  fresh.J2000_Rate = J2000_Rate;
  fresh.PS_PaperWidth = PS_PaperWidth;
  fresh.PS_PaperHeight = PS_PaperHeight;
  fresh.PS_Title = PS_Title;
  fresh.PDF_PaperWidth = PDF_PaperWidth;
  fresh.PDF_PaperHeight = PDF_PaperHeight;
  fresh.PDF_Title = PDF_Title;
  fresh.PDF_Author = PDF_Author;
  fresh.WEBP_Quality = WEBP_Quality;
  fresh.WEBP_Lossless = WEBP_Lossless;
  fresh.AVIF_Quality = AVIF_Quality;
  fresh.AVIF_Speed = AVIF_Speed;
  fresh.AVIF_Lossless = AVIF_Lossless;
  fresh.JXL_Distance = JXL_Distance;
  *this = std::move(fresh);
}

}  // namespace vorn
