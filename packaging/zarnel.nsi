; The Chinese setup.exe of both 32-bit programs and the user guide, built with
; makensis (NSIS 3, Modern UI 2) by scripts/package.sh beside the MSI:
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=<x.y.z> -DFILES=<staging folder> -DOUTFILE=<setup.exe> zarnel.nsi
;
; FILES is the staging folder of scripts/package.sh, where the guide has its
; ASCII names (guide.html, guide.txt); it is installed under its Chinese ones,
; into the folder the MSI uses, with the same files. The installer is per
; machine: the Start-menu folder and the optional desktop shortcuts are the
; all-users ones, the uninstall entry is in HKLM's 32-bit view (the programs
; are 32-bit). The uninstaller removes what the installer made and nothing
; else: named files only, and a folder only once it is empty.
;
; The same sources give the same bytes: makensis writes no time of its own,
; and the files' times that it keeps (SetDateSave) are the staged files',
; which scripts/package.sh dates at the last commit.

Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!ifndef VERSION | FILES | OUTFILE
  !error "makensis needs -DVERSION=<x.y.z> -DFILES=<staging folder> -DOUTFILE=<setup.exe>"
!endif

!define PRODUCT "Korvat表格输入输出工具"
!define PUBLISHER "Korvat"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "uninst.exe"
; The programs' shortcuts, named after the AutoCAD each serves (as the MSI names them).
!define LINK_2004 "表格输入输出工具（用于 AutoCAD 2004）"
!define LINK_2000 "表格输入输出工具（用于 AutoCAD 2000）"
!define LINK_GUIDE "使用说明"
!define LINK_UNINSTALL "卸载 ${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
; Installed again, it goes where the earlier install went.
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"

!include "MUI2.nsh"

!define MUI_ICON "${FILES}\zarnel.ico"
!define MUI_UNICON "${FILES}\zarnel.ico"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!define MUI_WELCOMEPAGE_TITLE_3LINES
!define MUI_WELCOMEPAGE_TEXT "此程序将把 ${PRODUCT} ${VERSION} 安装到本机。$\r$\n$\r$\n它在 AutoCAD 图纸中的表格和 Excel 工作表之间传送文字。$\r$\n$\r$\n安装以下两个程序：$\r$\n• zarnel2004.exe：用于 AutoCAD 2004、2005、2006$\r$\n• zarnel.exe：用于 AutoCAD 2000、2000i、2002$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
Var StartMenuFolder
!define MUI_STARTMENUPAGE_DEFAULTFOLDER "${PRODUCT}"
!define MUI_STARTMENUPAGE_REGISTRY_ROOT HKLM
!define MUI_STARTMENUPAGE_REGISTRY_KEY "${UNINST_KEY}"
!define MUI_STARTMENUPAGE_REGISTRY_VALUENAME "StartMenuFolder"
!insertmacro MUI_PAGE_STARTMENU Application $StartMenuFolder
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\使用说明.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "打开使用说明(&M)"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_UNFINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE_3LINES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "SimpChinese"

VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "OriginalFilename" "zarnel-${VERSION}-setup.exe"

Function .onInit
  SetShellVarContext all
  SetRegView 32
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_ICONSTOP|MB_OK "安装 ${PRODUCT} 需要管理员权限。请以管理员身份运行此安装程序。" /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
FunctionEnd

Section "!程序和使用说明" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${FILES}\zarnel2004.exe"
  File "${FILES}\zarnel.exe"
  File "/oname=使用说明.html" "${FILES}\guide.html"
  File "/oname=使用说明.txt" "${FILES}\guide.txt"
  File "${FILES}\zarnel2004-window.png"
  File "${FILES}\zarnel2004-options.png"
  File "${FILES}\zarnel2004-lines-before.png"
  File "${FILES}\zarnel2004-lines-after.png"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  !insertmacro MUI_STARTMENU_WRITE_BEGIN Application
    CreateDirectory "$SMPROGRAMS\$StartMenuFolder"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\${LINK_2004}.lnk" "$INSTDIR\zarnel2004.exe" "" "$INSTDIR\zarnel2004.exe" 0
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\${LINK_2000}.lnk" "$INSTDIR\zarnel.exe" "" "$INSTDIR\zarnel.exe" 0
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\${LINK_GUIDE}.lnk" "$INSTDIR\使用说明.html"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\${LINK_UNINSTALL}.lnk" "$INSTDIR\${UNINSTALLER}" "" "$INSTDIR\${UNINSTALLER}" 0
  !insertmacro MUI_STARTMENU_WRITE_END

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "HelpLink" "$INSTDIR\使用说明.html"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\zarnel2004.exe,0"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  SectionGetSize ${SecMain} $0
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

; The desktop shortcuts, one per program: none unless chosen (and none in a
; silent install).
SectionGroup /e "桌面快捷方式" SecDesktop
  Section /o "${LINK_2004}" SecDesktop2004
    CreateShortcut "$DESKTOP\${LINK_2004}.lnk" "$INSTDIR\zarnel2004.exe" "" "$INSTDIR\zarnel2004.exe" 0
  SectionEnd
  Section /o "${LINK_2000}" SecDesktop2000
    CreateShortcut "$DESKTOP\${LINK_2000}.lnk" "$INSTDIR\zarnel.exe" "" "$INSTDIR\zarnel.exe" 0
  SectionEnd
SectionGroupEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} "两个程序（zarnel2004.exe、zarnel.exe）和使用说明。"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "在桌面上放程序的快捷方式。"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop2004} "zarnel2004.exe，用于 AutoCAD 2004、2005、2006。"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop2000} "zarnel.exe，用于 AutoCAD 2000、2000i、2002。"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
  SetShellVarContext all
  SetRegView 32
FunctionEnd

Section "Uninstall"
  Delete "$INSTDIR\zarnel2004.exe"
  Delete "$INSTDIR\zarnel.exe"
  Delete "$INSTDIR\使用说明.html"
  Delete "$INSTDIR\使用说明.txt"
  Delete "$INSTDIR\zarnel2004-window.png"
  Delete "$INSTDIR\zarnel2004-options.png"
  Delete "$INSTDIR\zarnel2004-lines-before.png"
  Delete "$INSTDIR\zarnel2004-lines-after.png"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  ; The Start-menu folder chosen at install (">..." when none was made).
  !insertmacro MUI_STARTMENU_GETFOLDER Application $StartMenuFolder
  StrCpy $0 $StartMenuFolder 1
  ${If} $StartMenuFolder != ""
  ${AndIf} $0 != ">"
    Delete "$SMPROGRAMS\$StartMenuFolder\${LINK_2004}.lnk"
    Delete "$SMPROGRAMS\$StartMenuFolder\${LINK_2000}.lnk"
    Delete "$SMPROGRAMS\$StartMenuFolder\${LINK_GUIDE}.lnk"
    Delete "$SMPROGRAMS\$StartMenuFolder\${LINK_UNINSTALL}.lnk"
    RMDir "$SMPROGRAMS\$StartMenuFolder"
  ${EndIf}
  Delete "$DESKTOP\${LINK_2004}.lnk"
  Delete "$DESKTOP\${LINK_2000}.lnk"

  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
