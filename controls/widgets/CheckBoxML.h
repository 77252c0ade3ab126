#pragma once
// A check box whose caption wraps within its width (see MultiLineButton.h).

#include "MultiLineButton.h"

class TCheckBoxML : public TMultiLineButton<QCheckBox> {
    Q_OBJECT

public:
    explicit TCheckBoxML(QWidget* AParent = nullptr);
};
