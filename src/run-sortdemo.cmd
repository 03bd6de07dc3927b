@echo off
rem Double-click this to run sortdemo: its headings are Big5, so the console switches to
rem code page 950 (Traditional Chinese) first, or they would show garbled.
chcp 950 >nul
"%~dp0sortdemo.exe"
exit /b %errorlevel%
