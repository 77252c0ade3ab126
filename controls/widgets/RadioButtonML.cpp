/*
 * Only passes the parent on to the multi-line button template for radio buttons.
 */
#include "RadioButtonML.h"

TRadioButtonML::TRadioButtonML(QWidget* AParent) : TMultiLineButton<QRadioButton>(AParent) { }
