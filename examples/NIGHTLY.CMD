@echo off
rem Yesterday's statistics of a mailer's log, for the Task Scheduler shortly after midnight:
rem   NIGHTLY.CMD [LOG]       the log is C:\FIDO\T-MAIL.LOG when none is given
rem The programs are the ones beside this file; the report is written beside the log. A day
rem without activity, or a run that made no report, adds one line to VORNEX.ERR beside this file.
setlocal
set VORNEX=%~dp0
set LOG=C:\FIDO\T-MAIL.LOG
if not "%~1"=="" set LOG=%~1
rem The console of the run goes to LAST.OUT, for telling a fatal stop from an empty day, and the
rem file is removed as soon as it has been read. cmd cannot trap Ctrl-C or the Task Scheduler
rem ending the task: a job stopped while a program runs leaves LAST.OUT, which the next night's
rem run writes over.
"%VORNEX%vornex.exe" -1 "%LOG%" > "%VORNEX%LAST.OUT"
if errorlevel 203 if not errorlevel 204 "%VORNEX%vornex-pm.exe" -1 "%LOG%" > "%VORNEX%LAST.OUT"
set STATUS=%ERRORLEVEL%
find "Runtime error" "%VORNEX%LAST.OUT" > nul
set STOPPED=%ERRORLEVEL%
del "%VORNEX%LAST.OUT" 2> nul
if "%STOPPED%"=="0" goto failed
if "%STATUS%"=="0" exit /b 0
if "%STATUS%"=="3" goto empty
if "%STATUS%"=="4" goto empty
if "%STATUS%"=="5" goto empty
:failed
>> "%VORNEX%VORNEX.ERR" echo %DATE% no report, exit status %STATUS%
exit /b 1
:empty
>> "%VORNEX%VORNEX.ERR" echo %DATE% no activity yesterday, exit status %STATUS%
exit /b 0
