#pragma once

// Whether the program runs under Wine rather than Windows, as Wine's own ntdll says by
// exporting wine_get_version. Asked only where Wine's calls do what Windows' do not and
// no call serves both.
bool UnderWine();
