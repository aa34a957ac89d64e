#include "platform/richtext/rtf_reader.h"

#include "platform/system/error.h"

using namespace Qt::StringLiterals;

bool RtfReader::isRtf(QByteArrayView bytes) {
    return bytes.startsWith("{\\rtf");
}

RtfReadOutcome RtfReader::read(QByteArrayView, QTextDocument&, RtfLiteralBytes) {
    throw Error(u"RtfReader::read: not implemented yet"_s);
}
