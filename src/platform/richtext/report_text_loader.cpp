#include "platform/richtext/report_text_loader.h"

#include "platform/system/error.h"

using namespace Qt::StringLiterals;

QFont ReportTextLoader::plainTextFont(ReportCopy) {
    throw Error(u"ReportTextLoader: not implemented yet"_s);
}
bool ReportTextLoader::isRtf(const QByteArray&) {
    throw Error(u"ReportTextLoader: not implemented yet"_s);
}
QString ReportTextLoader::decodePlainText(const QByteArray&) {
    throw Error(u"ReportTextLoader: not implemented yet"_s);
}
QByteArray ReportTextLoader::substituteForPrint(const QByteArray&) {
    throw Error(u"ReportTextLoader: not implemented yet"_s);
}
void ReportTextLoader::load(const QByteArray&, ReportCopy, QTextDocument&) {
    throw Error(u"ReportTextLoader: not implemented yet"_s);
}
void ReportTextLoader::loadFile(const QString&, ReportCopy, QTextDocument&) {
    throw Error(u"ReportTextLoader: not implemented yet"_s);
}
