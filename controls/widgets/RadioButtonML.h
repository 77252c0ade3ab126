#pragma once
// A radio button whose caption wraps within its width (see MultiLineButton.h).
// Radio buttons of one parent stay one exclusive group.

#include "MultiLineButton.h"

class TRadioButtonML : public TMultiLineButton<QRadioButton> {
    Q_OBJECT

public:
    explicit TRadioButtonML(QWidget* AParent = nullptr);
};
