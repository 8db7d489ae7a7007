#pragma once

// Closes every open popup (menus, completion lists) and ends any mouse or keyboard
// grab, so that a modal box or a pause that follows does not leave them standing.
void LetGoOfInput();
