#pragma once

#include <QTemporaryDir>

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    // A path inside the folder.
    QString file(const QString& relative) const { return dir_.filePath(relative); }
    // Writes bytes to a path inside the folder, creating its parent folders.
    QString write(const QString& relative, const QByteArray& bytes) const;
    // The bytes of a file inside the folder; empty when it is missing.
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir dir_;
};
