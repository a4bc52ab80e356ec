#pragma once

// The plain-text file commands and the recent-files entries, each the Click of its menu item, over the
// session alone.

namespace documents {

class DocumentSession;

void mnuFileItem_Click(DocumentSession& session);     // New
void mnuOpenZ_Click(DocumentSession& session);        // Open, skip-on-error
void mnuFileItemOpen_Click(DocumentSession& session); // Open..., stop-on-error
void mnuSaveZ_Click(DocumentSession& session);        // Save
void mnuFileItemSave_Click(DocumentSession& session); // Save As...
// Entry slot (1 to 6) of the recent-files list.
void mnuMRU_Click(DocumentSession& session, int slot);

} // namespace documents
