; The installer's offer to put its folder on the system's PATH, so that octets-convert
; runs from any new console, and the uninstaller's removal of exactly that entry.
; Included by the installer's script (NSISTemplate.cmake), which defines
; OCTETS_VENDOR_KEY, the key under HKLM where the installer keeps what it added.
;   - A page, ticked by default, asks; /S adds it too; /NOPATH leaves it out.
;   - The PATH keeps its type (REG_EXPAND_SZ stays expandable) and every other entry as
;     it is, %VAR% ones included.
;   - A PATH that this installer cannot hold whole (NSIS_MAX_STRLEN characters, with
;     the entry added) is left alone, with a message: never written back cut.
;   - A folder already on the PATH, by any spelling that names it, is not added again;
;     nor is this one when the other installer (32-bit or 64-bit) put its own there.
;   - The uninstaller removes the entry its installer recorded, once, with one of its
;     separators: the PATH is then what it was before, byte for byte.

!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

!define OCTETS_ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define OCTETS_PATH_ENTRY_VALUE "PathEntry"

Var OctetsAddToPath
Var OctetsPathBox
; The system's PATH as read by OctetsReadSystemPath: its text, its registry type (1
; REG_SZ, 2 REG_EXPAND_SZ, 0 when there is none) and its length; a length of -1 says it
; could not be read whole (too long, or unreadable), and is not to be written.
Var OctetsPath
Var OctetsPathType
Var OctetsPathLength
; The entry that the installer added, as the uninstaller reads it.
Var OctetsPathEntry

; /NOPATH on the command line leaves the PATH out, with or without /S.
Function OctetsPathOptions
  StrCpy $OctetsAddToPath "1"
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOPATH" $1
  ${IfNot} ${Errors}
    StrCpy $OctetsAddToPath "0"
  ${EndIf}
FunctionEnd

Function OctetsPathPage
  !insertmacro MUI_HEADER_TEXT "Commande octets-convert" "Appeler octets-convert depuis n'importe quelle console."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 40u "L'installation peut ajouter le dossier d'Octets au PATH du système : toute console ouverte ensuite trouve alors octets-convert sans son chemin complet, pour tous les utilisateurs."
  Pop $0
  ${NSD_CreateCheckbox} 0 48u 100% 12u "&Ajouter le dossier d'Octets au PATH du système"
  Pop $OctetsPathBox
  ${If} $OctetsAddToPath == "1"
    ${NSD_Check} $OctetsPathBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function OctetsPathPageLeave
  ${NSD_GetState} $OctetsPathBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $OctetsAddToPath "1"
  ${Else}
    StrCpy $OctetsAddToPath "0"
  ${EndIf}
FunctionEnd

!macro OctetsPathFunctions un
; Reads the system's PATH, its type and length first: ReadRegStr alone would cut a
; longer PATH silently.
Function ${un}OctetsReadSystemPath
  StrCpy $OctetsPath ""
  StrCpy $OctetsPathType 0
  ; Unreadable until read whole.
  StrCpy $OctetsPathLength -1
  ; HKEY_LOCAL_MACHINE, KEY_READ.
  System::Call 'advapi32::RegOpenKeyExW(p 0x80000002, w "${OCTETS_ENVIRONMENT_KEY}", i 0, i 0x20019, *p .R9) i .R8'
  ${If} $R8 <> 0
    Return
  ${EndIf}
  System::Call 'advapi32::RegQueryValueExW(p R9, w "Path", p 0, *i .R7, p 0, *i 0 R6) i .R8'
  System::Call 'advapi32::RegCloseKey(p R9)'
  ; No PATH at all (ERROR_FILE_NOT_FOUND) reads as an empty one.
  ${If} $R8 = 2
    StrCpy $OctetsPathLength 0
    Return
  ${EndIf}
  ${If} $R8 <> 0
    Return
  ${EndIf}
  ; The size is in bytes, with the closing NUL.
  IntOp $R6 $R6 / 2
  IntOp $R6 $R6 - 1
  ${If} $R6 >= ${NSIS_MAX_STRLEN}
    Return
  ${EndIf}
  ClearErrors
  ReadRegStr $OctetsPath HKLM "${OCTETS_ENVIRONMENT_KEY}" "Path"
  ${If} ${Errors}
    Return
  ${EndIf}
  StrCpy $OctetsPathType $R7
  StrLen $OctetsPathLength $OctetsPath
FunctionEnd

; Writes $0 as the system's PATH, of the type it had, and tells the programs that
; listen (Explorer, which starts the next consoles) that the environment changed.
Function ${un}OctetsWriteSystemPath
  ${If} $OctetsPathType = 1
    WriteRegStr HKLM "${OCTETS_ENVIRONMENT_KEY}" "Path" $0
  ${Else}
    WriteRegExpandStr HKLM "${OCTETS_ENVIRONMENT_KEY}" "Path" $0
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd
!macroend
!insertmacro OctetsPathFunctions ""
!insertmacro OctetsPathFunctions "un."

; Gives in $0 "1" when an entry of $OctetsPath names the folder $1: the same once its
; %VAR% are expanded, in any case, with or without a closing backslash.
Function OctetsPathHolds
  StrCpy $0 "0"
  StrLen $2 $OctetsPath
  StrCpy $3 0
  StrCpy $4 ""
  next_character:
    ${If} $3 < $2
      StrCpy $5 $OctetsPath 1 $3
      IntOp $3 $3 + 1
      ${If} $5 != ";"
        StrCpy $4 "$4$5"
        Goto next_character
      ${EndIf}
    ${EndIf}
    ; $4 is one whole entry.
    ExpandEnvStrings $5 $4
    ${If} $5 == $1
    ${OrIf} $5 == "$1\"
      StrCpy $0 "1"
      Return
    ${EndIf}
    StrCpy $4 ""
    ${If} $3 < $2
      Goto next_character
    ${EndIf}
FunctionEnd

Function OctetsAddToPath
  ${If} $OctetsAddToPath != "1"
    Return
  ${EndIf}
  Call OctetsReadSystemPath
  ${If} $OctetsPathLength < 0
    Goto too_long
  ${EndIf}
  StrCpy $1 $INSTDIR
  Call OctetsPathHolds
  ${If} $0 == "1"
    DetailPrint "Le dossier « $INSTDIR » est déjà dans le PATH du système."
    Return
  ${EndIf}
  ; The other installer's folder (the 64-bit one's for the 32-bit installer, and the
  ; other way round), kept in the other registry view.
  !if ${NSIS_PTR_SIZE} > 4
    SetRegView 32
  !else
    SetRegView 64
  !endif
  ReadRegStr $1 HKLM "${OCTETS_VENDOR_KEY}" "${OCTETS_PATH_ENTRY_VALUE}"
  SetRegView default
  ${If} $1 != ""
    Call OctetsPathHolds
    ${If} $0 == "1"
      DetailPrint "Le PATH du système mène déjà à octets-convert, dans « $1 »."
      Return
    ${EndIf}
  ${EndIf}

  ; A PATH that ends with its separator keeps one at its end.
  StrCpy $0 $OctetsPath 1 -1
  ${If} $OctetsPath == ""
    StrCpy $0 $INSTDIR
  ${ElseIf} $0 == ";"
    StrCpy $0 "$OctetsPath$INSTDIR;"
  ${Else}
    StrCpy $0 "$OctetsPath;$INSTDIR"
  ${EndIf}
  StrLen $1 $OctetsPath
  StrLen $2 $INSTDIR
  IntOp $1 $1 + $2
  IntOp $1 $1 + 1
  ${If} $1 >= ${NSIS_MAX_STRLEN}
    Goto too_long
  ${EndIf}
  Call OctetsWriteSystemPath
  WriteRegStr HKLM "${OCTETS_VENDOR_KEY}" "${OCTETS_PATH_ENTRY_VALUE}" $INSTDIR
  DetailPrint "Dossier ajouté au PATH du système : $INSTDIR"
  Return
  too_long:
    MessageBox MB_OK|MB_ICONINFORMATION "Le PATH du système est trop long pour que l'installation y ajoute « $INSTDIR » sans le couper : il est laissé tel quel. Ajoutez-y ce dossier vous-même pour appeler octets-convert depuis n'importe quelle console." /SD IDOK
FunctionEnd

; Removes from the system's PATH the entry that the installer recorded, and one
; separator with it: in ";PATH;", ";ENTRY;" becomes ";".
Function un.OctetsRemoveFromPath
  ReadRegStr $OctetsPathEntry HKLM "${OCTETS_VENDOR_KEY}" "${OCTETS_PATH_ENTRY_VALUE}"
  ${If} $OctetsPathEntry == ""
    Return
  ${EndIf}
  Call un.OctetsReadSystemPath
  ${If} $OctetsPathLength < 0
    MessageBox MB_OK|MB_ICONINFORMATION "Le PATH du système est trop long pour que la désinstallation en retire « $OctetsPathEntry » sans le couper : il est laissé tel quel. Retirez-en ce dossier vous-même." /SD IDOK
    Return
  ${EndIf}
  StrCpy $2 ";$OctetsPath;"
  StrCpy $3 ";$OctetsPathEntry;"
  StrLen $4 $2
  StrLen $5 $3
  IntOp $4 $4 - $5
  StrCpy $6 0
  ${DoWhile} $6 <= $4
    StrCpy $7 $2 $5 $6
    ${If} $7 S== $3
      StrCpy $7 $2 $6
      IntOp $8 $6 + $5
      StrCpy $8 $2 "" $8
      StrCpy $0 "$7;$8"
      ; Without the two separators put around it.
      StrCpy $0 $0 -1 1
      Call un.OctetsWriteSystemPath
      DetailPrint "Dossier retiré du PATH du système : $OctetsPathEntry"
      Return
    ${EndIf}
    IntOp $6 $6 + 1
  ${Loop}
FunctionEnd
