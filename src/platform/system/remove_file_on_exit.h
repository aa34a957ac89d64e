#pragma once

#include <QFile>
#include <QString>
#include <utility>

// Removes a file when the scope is left, however it is left (return or exception). A missing
// file is no error; an empty path removes nothing.
class RemoveFileOnExit {
public:
    explicit RemoveFileOnExit(QString path) : path_(std::move(path)) {}
    ~RemoveFileOnExit() {
        if (!path_.isEmpty()) {
            QFile::remove(path_);
        }
    }
    RemoveFileOnExit(const RemoveFileOnExit&) = delete;
    RemoveFileOnExit& operator=(const RemoveFileOnExit&) = delete;

private:
    QString path_;
};
