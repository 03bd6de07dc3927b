@echo off
rem Double-click this to watch sortdemo's bubble sort one comparison at a time, at your keys: it
rem runs sortdemo-passes.exe --watch on ten numbers it draws, in this console, which needs no code
rem page of its own. Where it cannot start or draw, what it said stays until a key is pressed,
rem before a double-clicked window closes. This file is Big5, as run-sortdemo.cmd is.
setlocal DisableDelayedExpansion
if not exist "%~dp0sortdemo-passes.exe" (
  echo 找不到 "%~dp0sortdemo-passes.exe"：請先將壓縮檔全部解壓縮，再從解壓縮出來的資料夾執行。
  echo Not found: sortdemo-passes.exe. Extract all of the zip and run it from the new folder.
  pause
  exit /b 9009
)
"%~dp0sortdemo-passes.exe" --watch
set "status=%errorlevel%"
if not "%status%"=="0" pause
exit /b %status%
