/*
 * Holds the fixed table of known mode words and answers lookups on it: normalised cleans argument
 * 1, find matches the cleaned word exactly against a row, and startUpFor turns the result into the
 * window and status file that start-up needs. A word that finds no row gets the unknown row, which
 * keeps the launcher and answers in the Retorno status file. SUMARIO, the only ConversionToPdf
 * row, is the only row whose start-up also depends on argument 3.
 */
#include "launcher/mode_table.h"

#include "documents/document_jobs.h"
#include "platform/text/text_rules.h"
#include "sending/email_job.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace mode_table {

namespace {

using enum MainWindow;
using enum StatusFile;
using enum Work;
using enum Layout;

// find returns the first row with an equal word, so a word repeated further down would never be
// reached.
constexpr std::array knownModes = {
    // word, window, status file, layout, status text, work, job
    Mode{u"COD_BARRA", Launcher, None, Design, u"Impressão de etiquetas.", DocumentJob,
         imprimirEtiquetas},
    Mode{u"COD_RED", Launcher, None, Design, u"Impressão de etiquetas.", DocumentJob,
         imprimirEtiquetasPreco},
    Mode{u"CCE", Launcher, None, Design, u"Impressão de Carta de Correção.", DocumentJob,
         gerarCartaCorrecao},
    Mode{u"PROMISSORIA", Launcher, None, Design, u"Impressão de promissórias.", DocumentJob,
         gerarPromissorias},
    // With the conversion requested it runs in the launcher and answers in "RET.TXT"
    // (startUpFor); the dispatch converts whenever it sees the word.
    Mode{u"SUMARIO", Viewer, None, Design, {}, ConversionToPdf, nullptr},
    Mode{u"ORCAMENTO", Launcher, None, Design, u"Geração de orçamentos.", DocumentJob,
         gerarOrcamento},
    // The e-mail job sets its own status text.
    Mode{u"EMAIL", Launcher, Retorno, Sending, {}, DocumentJob, enviarEmail},
    Mode{u"PROMOCAO", Launcher, None, Design, u"Impressão de etiquetas de promoção.", DocumentJob,
         gerarPromocao},
    Mode{u"FTP", FtpForm, Retorno, Design, {}, Nothing, nullptr},
    Mode{u"DISCO", Launcher, Retorno, Design, {}, DriveTypeAnswer, nullptr},
    Mode{u"PDF", Launcher, None, Design, {}, Nothing, nullptr},
    // The label keeps its design text "lbl_aguarde".
    Mode{u"CARNE", Launcher, None, Design, {}, DocumentJob, gerarCarne},
    Mode{u"ENDERECO", Launcher, None, Design, u"Impressão de ENDERECOS.", DocumentJob,
         gerarEnderecos},
    Mode{u"SMS", SmsForm, RetornoSms, Design, {}, Nothing, nullptr},
};

// find never returns this row: its word is empty and find refuses the empty word before searching,
// so callers reach it only through unknownWord() or a null result.
constexpr Mode unknown{
    {}, Launcher, Retorno, Welcome, u"Sistema de relatórios e email.", UnknownWordReport, nullptr};

} // namespace

// The span views a namespace-scope array, so it stays valid for the whole run.
std::span<const Mode> modes() {
    return knownModes;
}

const Mode& unknownWord() {
    return unknown;
}

QString normalised(const QString& argument) {
    return text::trimControl(text::upperAscii(argument));
}

const Mode* find(const QString& normalisedWord) {
    // A missing argument 1 reads as the empty text, so a run with no arguments ends at the unknown
    // row.
    if (normalisedWord.isEmpty()) {
        return nullptr;
    }
    // The comparison is case-sensitive, so the argument must already be normalised: "sumario"
    // matches only after normalised upper-cases it to "SUMARIO".
    const auto found = std::ranges::find(knownModes, QStringView(normalisedWord), &Mode::word);
    return found == knownModes.end() ? nullptr : &*found;
}

bool conversionRequested(const QString& argument3) {
    // Unlike normalised there is no trimming here: "p" and "P" request the conversion, but " P"
    // and "P " do not.
    return text::upperAscii(argument3) == u"P"_s;
}

StartUp startUpFor(const QStringList& arguments) {
    const Mode* mode = find(normalised(arguments.value(0)));
    if (mode == nullptr) {
        return {unknown.window, unknown.statusFile};
    }
    // For example, "sumario rel.txt p" normalises to "SUMARIO", whose row has ConversionToPdf, and
    // "p" upper-cases to "P", so the answer is Launcher and Retorno instead of the row's Viewer
    // and None.
    if (mode->work == ConversionToPdf && conversionRequested(arguments.value(2))) {
        return {Launcher, Retorno};
    }
    return {mode->window, mode->statusFile};
}

} // namespace mode_table
