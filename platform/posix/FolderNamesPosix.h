#pragma once
// The case-blind name lookups of ResolvePath, with the listing of each folder kept while the
// folder stays as it was. Data paths name the same few folders thousands of times at start-up
// (and probe for files that do not exist in them), so each folder is read once, not once a
// lookup. A folder that has changed since it was read, or that had changed shortly before it
// was read (its time stamp could not yet show a change made right after), is read again.
// Thread rule: any thread.
#include <string>

namespace platform::posix {

// The entry of folder equal to name without regard to ASCII letter case, the byte-wise
// smallest when several are; "" when there is none or the folder cannot be read.
std::string FindFolderEntryNoCase(const std::string& folder, const std::string& name);

}  // namespace platform::posix
