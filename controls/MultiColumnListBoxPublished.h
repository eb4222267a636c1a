#pragma once

// The published properties of TMultiColumnListBox for stored window definitions:
// ItemHeight and OnItemFocus beside those of every control; its columns come in the
// "rnHeaders" block. Registering again does nothing.
void RegisterMultiColumnListBoxPublished();
