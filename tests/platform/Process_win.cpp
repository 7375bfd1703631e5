#include "Process.h"

#include <windows.h>

#include <shellapi.h>

namespace {

// One word of a command line: our tests' paths hold no double quote.
std::wstring Quoted(const std::filesystem::path& word)
{
    return L"\"" + word.wstring() + L"\"";
}

HANDLE Handle(long long id)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(id));
}

} // namespace

Process::Process(
    const std::filesystem::path& program, const std::vector<std::filesystem::path>& args)
{
    std::wstring line = Quoted(program);
    for (const auto& a : args)
        line += L" " + Quoted(a);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info {};
    if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
            &startup, &info)) {
        ::CloseHandle(info.hThread);
        id_ = reinterpret_cast<std::intptr_t>(info.hProcess);
    }
}

Process::~Process()
{
    if (!waited_) {
        Kill();
        Wait();
    }
    if (id_ != -1)
        ::CloseHandle(Handle(id_));
}

void Process::Kill()
{
    if (id_ != -1 && !waited_)
        ::TerminateProcess(Handle(id_), 0xDEAD);
}

int Process::Wait()
{
    if (id_ != -1 && !waited_) {
        ::WaitForSingleObject(Handle(id_), INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(Handle(id_), &code) && code != 0xDEAD)
            status_ = static_cast<int>(code);
    }
    waited_ = true;
    return status_;
}

bool Process::Ended()
{
    if (id_ != -1 && !waited_ && ::WaitForSingleObject(Handle(id_), 0) == WAIT_TIMEOUT)
        return false;
    Wait();
    return true;
}

std::vector<std::filesystem::path> Arguments(int, char**)
{
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::filesystem::path> args;
    for (int i = 1; words != nullptr && i < count; ++i)
        args.emplace_back(words[i]);
    ::LocalFree(words);
    return args;
}
