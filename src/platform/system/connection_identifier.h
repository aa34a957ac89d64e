#pragma once

#include <QString>

// The identifier that the report layer puts in front of the names of whatever its data
// connections share between processes, so that two instances of the tool running at the
// same time never meet. Start-up sets it once; it is empty before that.
namespace connection_identifier {

QString current();
void set(const QString& identifier);

// A value of this process that no other running instance has: the decimal process id
// followed by a random part (process ids repeat across separate process namespaces).
QString makeUnique();

} // namespace connection_identifier
