#pragma once
// The HEX field's style: the application's own, but its frame is drawn once
// per look into a picture and copied from there. The frame is an antialiased
// rounded outline, the dearest thing the window draws; a line edit draws it
// again with every new text, which a live pick writes on each move.

class QWidget;

// Gives the line edit the frame-caching style (owned by the edit).
void UseCachedFramePanel(QWidget& AEdit);
