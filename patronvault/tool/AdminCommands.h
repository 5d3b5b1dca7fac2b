#pragma once
#include <QString>

class PasswordInput;

// Commands of the admin program. Each throws std::runtime_error (or
// db::DbError) with a message for the administrator when it fails.

// Creates a new database file with the schema and the system operator
// "000000"; with demo also the demo venue. Refuses an existing file.
// Builds the database under a temporary name beside file and moves it into
// place only when complete.
void createDatabase(const QString &file, bool demo, PasswordInput &passwords);

// Stores a new password for operator code in an existing database.
void setPassword(const QString &file, const QString &code, PasswordInput &passwords);
