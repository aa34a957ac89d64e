#include "launcher/data_module.h"

Tdtm_relato* dtm_relato = nullptr;

Tdtm_relato::Tdtm_relato(QObject* parent) : QObject(parent) {}
