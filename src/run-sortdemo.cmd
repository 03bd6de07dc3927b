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
call :restore
exit /b %status%

:restore
if defined found "%chcp%" %found% >nul 2>nul
exit /b
