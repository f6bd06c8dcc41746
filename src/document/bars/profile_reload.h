#pragma once

class TKX_BarDocument;

// Reads the document's profile file again (after it was edited): hidden columns stay hidden,
// every bar keeps its values by column name and takes its default bar texts from the reloaded
// profile, keeping what was set on the bar's own texts. One change.
void ReloadProfile(TKX_BarDocument &document);
