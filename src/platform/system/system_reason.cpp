#include "platform/system/system_reason.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The errors a file, folder or serial port meets in practice.
const std::array<std::pair<int, const char16_t*>, 23> reasons{{
    {EACCES, u"Permissão negada"},
    {EPERM, u"Operação não permitida"},
    {ENOENT, u"Arquivo ou pasta não encontrado"},
    {ENOSPC, u"Não há espaço livre no dispositivo"},
    {EDQUOT, u"A cota de disco foi excedida"},
    {EROFS, u"O disco só permite leitura"},
    {EISDIR, u"É uma pasta"},
    {ENOTDIR, u"Um nome do caminho não é uma pasta"},
    {EEXIST, u"O arquivo já existe"},
    {ENAMETOOLONG, u"Nome de arquivo longo demais"},
    {EMFILE, u"Arquivos abertos demais"},
    {ENFILE, u"Arquivos abertos demais no sistema"},
    {EBUSY, u"O recurso está ocupado"},
    {EAGAIN, u"O recurso está temporariamente indisponível"},
    {ETXTBSY, u"O arquivo está em uso"},
    {EIO, u"Erro de leitura ou gravação no dispositivo"},
    {EFBIG, u"O arquivo é grande demais"},
    {ENXIO, u"O dispositivo não existe ou não está conectado"},
    {ENODEV, u"O dispositivo não existe"},
    {ENOTTY, u"O dispositivo não aceita esta operação"},
    {ENOMEM, u"Memória insuficiente"},
    {EINVAL, u"Argumento inválido"},
    {ELOOP, u"Links simbólicos demais no caminho"},
}};

// What Qt says for an error number (qtbase's own function: a few fixed texts, strerror for
// the rest).
QString qtText(int error) {
    return qt_error_string(error);
}

} // namespace

QString systemReason(int error) {
    for (const auto& [code, text] : reasons) {
        if (code == error) {
            return QString::fromUtf16(text);
        }
    }
    return u"Erro do sistema (código %1)"_s.arg(error);
}

QString systemReason(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return text;
    }
    if (trimmed == u"file to open is a directory"_s) { // Qt's own, for a folder opened as a file
        return systemReason(EISDIR);
    }
    for (const auto& [code, portuguese] : reasons) {
        if (trimmed == qtText(code) || trimmed == QString::fromLocal8Bit(std::strerror(code))) {
            return QString::fromUtf16(portuguese);
        }
    }
    return text;
}
