# The installer's NSIS template: CMake's own, with Octets' changes applied when the build
# is configured. CPack's template speaks English and knows nothing of a running Octets;
# the changes below make it speak French and not go on while Octets runs, each with its
# reason. Every change names the text of CMake's template it replaces or follows: when a
# newer CMake's template no longer has it, configuring stops and says which, so that the
# change is looked at again rather than lost.
#   octets_nsis_template(FOLDER)   writes FOLDER/NSIS.template.in, for CPACK_MODULE_PATH
# It also stops configuring where CMake's template has no place for a change any more.

set(octets_cmake_nsis_template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)

# Replaces `old`, which must stand in the template, by `new`, in the variable `template`.
# A function, not a macro: a macro's arguments would be read again as CMake code, and
# the template's backslashes and quotes are not.
function(octets_nsis_change old new)
    string(FIND "${template}" "${old}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "CMake's NSIS template (${octets_cmake_nsis_template}) no longer "
                            "holds this text, which packaging/windows/NSISTemplate.cmake "
                            "changes:\n${old}")
    endif()
    string(REPLACE "${old}" "${new}" template "${template}")
    set(template "${template}" PARENT_SCOPE)
endfunction()

function(octets_nsis_template folder)
    file(READ ${octets_cmake_nsis_template} template)

    octets_nsis_change([=[; CPack install script designed for a nmake build
]=] [=[; CPack install script designed for a nmake build
; CMake's NSIS template with Octets' changes, made by packaging/windows/NSISTemplate.cmake.
]=])

    # Two installers of one source are the same, byte for byte: by default makensis
    # stores each file's time with it, among them the time at which CPack wrote the
    # installer's options page.
    octets_nsis_change([=[;Reserve Files
]=] [=[;Reserve Files

  SetDateSave off
]=])

    # The uninstaller's shortcut in the Start menu, named in French as the rest.
    octets_nsis_change([=[  !define MUI_HEADERIMAGE
]=] [=[  !define MUI_HEADERIMAGE
  !define UNINSTALL_SHORTCUT "Désinstaller @CPACK_NSIS_PACKAGE_NAME@.lnk"
]=])
    octets_nsis_change([=[\Uninstall.lnk"]=] [=[\${UNINSTALL_SHORTCUT}"]=])

    # The texts that name the program. NSIS's French writes "de $(^Name)", where French
    # elides de before a vowel: "d'Octets". Those the installer and the uninstaller show
    # are given here, the welcome and finish titles and the progress pages' subtitles
    # with their pages below.
    octets_nsis_change([=[  !define MUI_ABORTWARNING
]=] [=[  !define MUI_ABORTWARNING
  Caption "Installation d'@CPACK_NSIS_PACKAGE_NAME@"
  UninstallCaption "Désinstallation d'@CPACK_NSIS_PACKAGE_NAME@"
  !define MUI_ABORTWARNING_TEXT "Êtes-vous sûr de vouloir quitter l'installation d'@CPACK_NSIS_PACKAGE_NAME@ ?"
]=])
    octets_nsis_change([=[  @CPACK_NSIS_INSTALLER_WELCOME_TITLE_CODE@
]=] [=[  !define MUI_WELCOMEPAGE_TITLE "Bienvenue dans le programme d'installation d'@CPACK_NSIS_PACKAGE_NAME@"
]=])
    octets_nsis_change([=[  !insertmacro MUI_PAGE_INSTFILES
]=] [=[  !define MUI_PAGE_HEADER_SUBTEXT "Veuillez patienter pendant l'installation d'@CPACK_NSIS_PACKAGE_NAME@."
  !insertmacro MUI_PAGE_INSTFILES
]=])
    octets_nsis_change([=[  @CPACK_NSIS_INSTALLER_FINISH_TITLE_CODE@
]=] [=[  !define MUI_FINISHPAGE_TITLE "Fin de l'installation d'@CPACK_NSIS_PACKAGE_NAME@"
  !define MUI_FINISHPAGE_TEXT_REBOOT "Votre ordinateur doit être redémarré afin de compléter l'installation d'@CPACK_NSIS_PACKAGE_NAME@. Souhaitez-vous redémarrer maintenant ?"
]=])
    octets_nsis_change([=[  !insertmacro MUI_UNPAGE_INSTFILES
]=] [=[  !define MUI_PAGE_HEADER_SUBTEXT "Veuillez patienter pendant la désinstallation d'@CPACK_NSIS_PACKAGE_NAME@."
  !insertmacro MUI_UNPAGE_INSTFILES
]=])
    octets_nsis_change([=[    DetailPrint "Set install registry entry: '$1' to '$0'"
]=] [=[    DetailPrint "Entrée d'installation : '$1' = '$0'"
]=])
    octets_nsis_change(
        [=[  !insertmacro MUI_HEADER_TEXT "Install Options" "Choose options for installing @CPACK_NSIS_PACKAGE_NAME@"
]=] [=[  !insertmacro MUI_HEADER_TEXT "Options d'installation" "Choisissez les options d'installation de @CPACK_NSIS_PACKAGE_NAME@."
]=])
    octets_nsis_change(
        [=["@CPACK_NSIS_PACKAGE_NAME@ is already installed. $\n$\nDo you want to uninstall the old version before installing the new one?"]=]
        [=["@CPACK_NSIS_PACKAGE_NAME@ est déjà installé.$\n$\nVoulez-vous désinstaller l'ancienne version avant d'installer la nouvelle ?"]=])

    # Octets speaks French only, so its installer and uninstaller speak French too, on
    # every system: with several languages NSIS would follow the system's language and
    # fall back on the first, English.
    octets_nsis_change([=[  !insertmacro MUI_LANGUAGE "English" ;first language is the default language
]=] "")
    octets_nsis_change([=[  !insertmacro MUI_LANGUAGE "French"
]=] "  @OCTETS_ONLY_LANGUAGE@\n")
    string(REGEX REPLACE "  !insertmacro MUI_LANGUAGE \"[A-Za-z]+\"\n" "" template "${template}")
    string(REPLACE "@OCTETS_ONLY_LANGUAGE@" [=[!insertmacro MUI_LANGUAGE "French"]=]
           template "${template}")

    # A running Octets.exe cannot be replaced nor removed. Found after the old
    # installation had been removed, it would leave a half installation without entry or
    # shortcut; so both the installer and the uninstaller ask to close it before they
    # touch anything, and give up, changing nothing, when it is not closed (the answer in
    # silent mode: exit code 2). Octets is known by its windows: the owner window that
    # carries its task-bar entry, class "TApplication" captioned with the program's
    # title, lives from the program's start to its end, also while a dialog or a message
    # box is open; the class alone would also find other programs built the same way,
    # the caption tells them apart. Form1 (class "TForm1") is looked for too, for the
    # program that could not make its owner window.
    octets_nsis_change([=[!insertmacro select_NT_profile "un."
]=] [=[!insertmacro select_NT_profile "un."

!macro WaitUntilProgramClosed un
Function ${un}WaitUntilProgramClosed
  Push $0
  program_check:
    FindWindow $0 "TApplication" "@CPACK_NSIS_PACKAGE_NAME@"
    IntCmp $0 0 0 program_running program_running
    FindWindow $0 "TForm1" "Form1"
    IntCmp $0 0 program_closed program_running program_running
  program_running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "@CPACK_NSIS_PACKAGE_NAME@ est en cours d'exécution. Fermez-le, puis réessayez." \
      /SD IDCANCEL IDRETRY program_check
    SetErrorLevel 2
    Quit
  program_closed:
  Pop $0
FunctionEnd
!macroend
!insertmacro WaitUntilProgramClosed ""
!insertmacro WaitUntilProgramClosed "un."
]=])
    octets_nsis_change([=[Function un.onInit
]=] [=[Function un.onInit
  Call un.WaitUntilProgramClosed
]=])
    # Before the old version is removed.
    octets_nsis_change([=[Function .onInit
]=] [=[Function .onInit
  Call WaitUntilProgramClosed
  Call OctetsPathOptions
]=])

    # An uninstaller that gives up (its exit code not 0) has removed nothing: the
    # installer gives up too rather than install over a half-removed version.
    octets_nsis_change([=[  ExecWait '"$0" /S _?=$3' ;Do not copy the uninstaller to a temp file
]=] [=[  ExecWait '"$0" /S _?=$3' $2 ;Do not copy the uninstaller to a temp file
]=])
    octets_nsis_change([=[  IfErrors uninst_failed inst
]=] [=[  IfErrors uninst_failed
  StrCmp $2 "0" inst
]=])
    octets_nsis_change([=[  MessageBox MB_OK|MB_ICONSTOP "Uninstall failed."
]=] [=[  MessageBox MB_OK|MB_ICONSTOP "La désinstallation de l'ancienne version a échoué." /SD IDOK
  SetErrorLevel 2
]=])

    # The offer to put the installation folder on the system's PATH (SystemPath.nsh),
    # in place of CPack's page for it, which adds to the user's PATH too, reads a long
    # PATH cut and writes it back so, and makes any PATH expandable.
    octets_nsis_change([=[!include "WinMessages.NSH"
]=] [=[!include "WinMessages.NSH"
!define OCTETS_VENDOR_KEY "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
!include "@CPACK_OCTETS_SYSTEM_PATH_SCRIPT@"
]=])
    octets_nsis_change([=[  Page custom InstallOptionsPage
]=] [=[  Page custom OctetsPathPage OctetsPathPageLeave
]=])

    # Written as it is: CPack fills in its own @CPACK_...@ when it makes the installer.
    # Copied only when it changed, so that an unchanged template remakes nothing.
    file(WRITE ${folder}/NSIS.template.in.new "${template}")
    file(COPY_FILE ${folder}/NSIS.template.in.new ${folder}/NSIS.template.in ONLY_IF_DIFFERENT)
    file(REMOVE ${folder}/NSIS.template.in.new)
endfunction()
