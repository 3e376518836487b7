// FormatText: fills the "%s" places of a text in turn.
//
// The texts come from language files a user may edit, so they are never
// handed to printf: a stray "%d" or "%n" stays plain text instead of reading
// or writing memory. "%%" gives one "%". Pure function, any thread.
#pragma once

#include <QString>
#include <QStringList>

namespace vorn {

QString FormatText(const QString& pattern, const QStringList& arguments);

}  // namespace vorn
