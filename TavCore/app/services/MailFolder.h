// The private folder that holds this process's mail attachments. The mail program reads them after the
// sender is gone, so they stay until the process ends; folders left by processes that ended without removing
// theirs go when the next process makes its own.
#pragma once

#include <string>

namespace core {

// The folder with its separator, made on first use; empty when it cannot be made.
const std::u16string& get_MailFolder();

}  // namespace core
