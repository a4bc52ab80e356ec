#pragma once

namespace documents {

class DocumentSession;

// Loads the six recent-files entries from the settings into mnuMRU1..mnuMRU6.
void ZmenU(DocumentSession& session);
// Pushes the current file onto the list and stores all six entries.
void upDmenus(DocumentSession& session);

} // namespace documents
