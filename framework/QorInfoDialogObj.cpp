#include "QorInfoDialogObj.h"

TInfoDialogObj::TInfoDialogObj(QObject* AOwner) : QObject(AOwner) {}

TInfoDialogObj::~TInfoDialogObj() = default;

void TInfoDialogObj::SetLanguage(int32_t ALanguage) { FLanguage = ALanguage; }

void TInfoDialogObj::ShowPage(int32_t APage) { FShownPage = APage; }
