#pragma once

#include "documents/data_module.h"
#include "support/temp_folder.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

// A job's world for unit tests: a fresh data module as dtm_relato, the globals cleared, and
// a temp folder as the current directory (the jobs' ".\dados\..." paths count from it).
class JobFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the current directory as the calling program would (Windows-1252,
    // the given line ends kept); returns its path.
    QString writeFile(const QString& relative, const QString& text) const;
    QString writeBytes(const QString& relative, const QByteArray& bytes) const;
    QString file(const QString& relative) const { return folder_.file(relative); }

    // A small picture saved in `format` ("JPEG", "BMP") under `relative`.
    QString writePicture(const QString& relative, const char* format) const;

    Tdtm_relato& dm() { return *module_; }

private:
    TempFolder folder_;
    QString previousCurrent_;
    std::unique_ptr<Tdtm_relato> module_;
};
