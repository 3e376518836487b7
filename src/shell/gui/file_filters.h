// The file type lists of the open and save dialogs, as stored
// ("description|patterns|description|patterns..."), and the helpers that
// turn them into Qt name filters and pick an extension from one.
//
// The chosen filter never chooses the format: a save follows the extension
// of the name. Pure functions, any thread.
#pragma once

#include <QString>
#include <QStringList>

namespace vorn {

extern const char* const kOpenDialogFilters;
extern const char* const kSaveDialogFilters;

// "JPEG Bitmap (JPG)|*.jpg" gives "JPEG Bitmap (JPG) (*.jpg)".
QStringList ToNameFilters(const QString& stored);

// The first extension a name filter offers, without the dot ("jpg"); empty
// for "*.*".
QString FilterExtension(const QString& nameFilter);

// `fileName` with "." + `extension` appended when its last component has no
// extension and `extension` is not empty.
QString WithDefaultExtension(const QString& fileName, const QString& extension);

}  // namespace vorn
