@echo off
rem Double-click this to run sortdemo: its headings are Big5, so the console is switched to code
rem page 950 (Traditional Chinese) while it runs, or they would show garbled. This file is Big5 too.
setlocal DisableDelayedExpansion
rem Windows' own chcp, by its full path: nothing in this folder or on PATH may stand in for it.
set "chcp=%SystemRoot%\System32\chcp.com"
rem for /f starts its command through cmd.exe, which Wine looks up on PATH; the change is local.
set "PATH=%SystemRoot%\System32;%PATH%"
rem The code page found, to put back: the number at the end of chcp's message, in any language.
set "found="
for /f "tokens=*" %%m in ('"%chcp%" 2^>nul') do set "found=%%m"
for %%w in (%found%) do set "found=%%w"
if defined found set "found=%found:.=%"
"%chcp%" 950 >nul 2>nul
if exist "%~dp0sortdemo.exe" (
  "%~dp0sortdemo.exe"
) else (
  rem What to do about it, in Chinese and in English, and a pause to read it by, before a
  rem double-clicked window closes; the status is cmd's own for a program it cannot find.
  echo 找不到 "%~dp0sortdemo.exe"：請先將壓縮檔全部解壓縮，再從解壓縮出來的資料夾執行。
  echo Not found: sortdemo.exe. Extract all of the zip and run it from the new folder.
  pause
  call :restore
  exit /b 9009
)
set "status=%errorlevel%"
rem sortdemo ends with 0 or 1. These are what cmd gives when Windows would not start it at all:
rem 5 (access denied), 193 and 216 (no program for this Windows: a damaged file), 225 (an
rem antivirus), 1260 (a group policy), 4551 (Smart App Control or another application control
rem policy), and for any such program Wine 8's cmd 9009, Wine 10's 6. A double-clicked window
rem must not just close then.
for %%s in (5 6 193 216 225 1260 4551 9009) do if "%status%"=="%%s" goto cannot_start
call :restore
exit /b %status%

:cannot_start
echo 無法啟動 sortdemo.exe，Windows 回應的代碼是 %status%。
echo 可能是學校的電腦管理原則或「智慧型應用程式控制」封鎖了它，也可能是檔案損壞。
echo 請找學校的資訊組處理，或請他們指定一個允許執行程式的資料夾，
echo 再把這個資料夾整個放到那裡執行。
echo sortdemo.exe could not start: Windows answered %status%. The school's policy or
echo Smart App Control may block it, or the file may be damaged. Ask the school's IT
echo staff, or ask them for a folder that the policy lets programs run from, and put
echo this whole folder there.
pause
call :restore
exit /b %status%

:restore
if defined found "%chcp%" %found% >nul 2>nul
exit /b
