#pragma once

#include <QString>

// A plan's password is stored in the plan file reversed and with each character swapped
// through a fixed substitution table. This keeps the password out of plain sight in the text
// file and locks editing of the plan; it is no encryption, uses no key and does not protect the
// plan's contents. Neither the password nor its stored form is ever logged or shown.
//
// The plan file keeps the password in upper case, and a typed password is compared without
// regard to letter case, so a password works however it was typed. Plans written by earlier
// versions may hold lower-case letters (kept as they stand by the table); they compare the same.
// The table maps a set of 52 characters (the upper-case letters, digits, umlauts and common
// punctuation) onto itself; a character outside the set is kept as it stands. So unscrambling
// always gives back exactly the text that was scrambled, and the stored form has the password's
// length. Plans stored with this table can only be read with it.

// The stored form of a password.
QString ScramblePassword(const QString &password);
// The password of a stored form; the inverse of ScramblePassword.
QString UnscramblePassword(const QString &stored);

// The password as the plan file keeps it: each letter in upper case, one character for one, so
// that the stored form keeps the password's length. A letter whose capital is no single
// character of Windows-1252 ("ß", "µ") stays as it is, so that the file can hold it.
QString PasswordInUpperCase(const QString &password);
// True when a typed password is the plan's password, whatever the letter case of either.
bool PasswordsMatch(const QString &typed, const QString &planPassword);
