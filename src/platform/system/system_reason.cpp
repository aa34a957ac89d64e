#include "platform/system/system_reason.h"

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

QString systemReason(int error) {
    switch (error) {
    case ENOSPC:
        return u"Não há espaço livre no dispositivo"_s;
    case EDQUOT:
        return u"A cota de disco foi excedida"_s;
    case EACCES:
    case EPERM:
        return u"Permissão negada"_s;
    case ENOENT:
        return u"Arquivo ou pasta não encontrado"_s;
    case ENOTDIR:
        return u"Uma parte do caminho não é uma pasta"_s;
    case EISDIR:
        return u"É uma pasta"_s;
    case EROFS:
        return u"O sistema de arquivos é somente leitura"_s;
    case EEXIST:
        return u"O arquivo já existe"_s;
    case EBUSY:
    case ETXTBSY:
        return u"O arquivo está em uso"_s;
    case EIO:
        return u"Erro de entrada e saída no dispositivo"_s;
    case EFBIG:
        return u"O arquivo ficou grande demais"_s;
    case ENAMETOOLONG:
        return u"O nome do arquivo é longo demais"_s;
    case EMFILE:
    case ENFILE:
        return u"Arquivos abertos demais"_s;
    case ELOOP:
        return u"Links simbólicos demais no caminho"_s;
    case ENXIO:
    case ENODEV:
        return u"O dispositivo não existe"_s;
    default:
        return u"Erro do sistema %1 (%2)"_s.arg(error).arg(
            QString::fromLocal8Bit(std::strerror(error)));
    }
}
