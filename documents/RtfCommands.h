#pragma once

namespace documents {

class DocumentSession;

void mnuRTFopen_Click(DocumentSession& session); // Open RTF
void mnuRTFsave_Click(DocumentSession& session); // Save As RTF

} // namespace documents
