#pragma once

#include <sys/stat.h>

// What the folder an image is written in tells of the files in it, asked of the folder's
// descriptor.

// Whether everybody may write into `folder` but only owners may take names out of it, as
// /tmp; `owner` is set to the folder's owner. A folder that cannot be asked counts as one.
bool IsSharedSticky(int folder, uid_t& owner);

// In such a folder, a file or link that belongs neither to the user nor to the folder's
// owner may have been put there by anyone to catch a privileged writer. Such a file is
// refused and such a link not followed, as the kernel does when fs.protected_regular and
// fs.protected_symlinks are set; here always, whatever the machine's settings.
bool MayBePlanted(int folder, uid_t owner);

// There too, another name of a file may be a hard link that another user made to a file
// of the writer's own, to have it overwritten: what fs.protected_hardlinks forbids where
// it is set. A file with other names is refused there, whatever the settings.
bool MayBePlantedLink(int folder, const struct stat& file);

// Whether `folder` is append-only (chattr +a): names may be added to it but never taken
// out, so neither a replacement's temporary name nor a copy's name could go again.
bool IsAppendOnly(int folder);
