// cpp-httplib as the program uses it. On Windows the library is compiled in with every file
// that includes it, and its reads go through the program's budgeted recv (see
// connection_budget.hpp); on Linux the library's own recv finds the program's.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which must come first.
#include <windows.h>
int skyquilt_budgeted_recv(SOCKET socket, char* buffer, int length, int flags);
#define recv skyquilt_budgeted_recv
#include <httplib.h>
#undef recv
#else
#include <httplib.h>
#endif
