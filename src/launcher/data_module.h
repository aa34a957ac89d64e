#pragma once

#include <QObject>

class Tdtm_relato : public QObject {
    Q_OBJECT

public:
    explicit Tdtm_relato(QObject* parent = nullptr);
};

extern Tdtm_relato* dtm_relato;
