#pragma once

#include <QHash>
#include <QString>

// Named text parameters of a report project, read by the layout's `${name}` texts. Names
// match regardless of the case of the letters a to z; an unset parameter reads as empty.
class ReportParameters {
public:
    void set(const QString& name, const QString& value);
    QString value(const QString& name) const;
    bool contains(const QString& name) const;
    void clear() { values_.clear(); }

private:
    QHash<QString, QString> values_; // keyed by the name in ASCII capitals
};
