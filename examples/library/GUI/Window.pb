; A window that closes on Escape.
#Window = 0

If OpenWindow(#Window, 0, 0, 320, 200, "Demo", #PB_Window_SystemMenu | #PB_Window_ScreenCentered)
  AddKeyboardShortcut(#Window, #PB_Shortcut_Escape, 1)
  Repeat
    Select WaitWindowEvent()
      Case #PB_Event_Menu
        If EventMenu() = 1 : Break : EndIf
      Case #PB_Event_CloseWindow
        Break
    EndSelect
  ForEver
EndIf
