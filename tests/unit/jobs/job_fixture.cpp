/*
 * Sets up the world each job test runs in. SetUp saves the current directory and switches to the
 * temp folder. It then creates a fresh data module, points the global dtm_relato at it and clears
 * the other globals. TearDown undoes this in reverse order. The writers all go through the temp
 * folder.
 */
#include "job_fixture.h"
#include "support/test_pictures.h"

#include "documents/document_parameters.h"
#include "documents/promotion_job.h"
#include "platform/text/windows1252.h"
#include "routines/globals.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

void JobFixture::SetUp() {
    previousCurrent_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    module_ = std::make_unique<Tdtm_relato>();
    // Jobs reach the data module only through this global; TearDown nulls it before the module is
    // destroyed, so it never points at a freed module.
    dtm_relato = module_.get();
    parametrosDocumento = {};
    logoEmpresa.clear();
    tipoPromocao.clear();
    commandArguments.clear();
}

void JobFixture::TearDown() {
    dtm_relato = nullptr;
    module_.reset();
    QDir::setCurrent(previousCurrent_);
}

QString JobFixture::writeFile(const QString& relative, const QString& text) const {
    // Non-ASCII text such as "ã" reaches the readers as Windows-1252 bytes, as it would in real
    // input.
    return folder_.write(relative, windows1252::encode(text));
}

QString JobFixture::writeBytes(const QString& relative, const QByteArray& bytes) const {
    return folder_.write(relative, bytes);
}

QString JobFixture::writePicture(const QString& relative, const char* format) const {
    return folder_.write(relative, pictureBytes(format));
}
