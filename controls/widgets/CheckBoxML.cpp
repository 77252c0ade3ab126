/*
 * Only forwards the parent to the wrapping button template's constructor.
 */
#include "CheckBoxML.h"

TCheckBoxML::TCheckBoxML(QWidget* AParent) : TMultiLineButton<QCheckBox>(AParent) { }
