; A small but complete program: a word counter over a text file.
EnableExplicit

Structure WordCount
  Word.s
  Count.i
EndStructure

Global NewMap Counts.WordCount()
Global NewList Order.s()
Global TotalWords.i = 0

Procedure.s NormalizeWord(Word.s)
  Protected Result.s = LCase(Trim(Word))
  Protected i.i, c.s
  For i = Len(Result) To 1 Step -1
    c = Mid(Result, i, 1)
    If FindString(".,;:!?" + Chr(34), c)
      Result = Left(Result, i - 1)
    Else
      Break
    EndIf
  Next
  ProcedureReturn Result
EndProcedure

Procedure CountLine(Line.s)
  Protected n.i = CountString(Line, " ") + 1
  Protected k.i, w.s
  For k = 1 To n
    w = NormalizeWord(StringField(Line, k, " "))
    If w <> ""
      If FindMapElement(Counts(), w) = 0
        AddMapElement(Counts(), w)
        Counts()\Word = w
        AddElement(Order()) : Order() = w
      EndIf
      Counts()\Count + 1
      TotalWords + 1
    EndIf
  Next
EndProcedure

Procedure.i ReadWords(FileName.s)
  Protected File.i = ReadFile(#PB_Any, FileName, #PB_UTF8)
  If File = 0
    ProcedureReturn #False
  EndIf
  While Eof(File) = 0
    CountLine(ReadString(File))
  Wend
  CloseFile(File)
  ProcedureReturn #True
EndProcedure

Procedure Report()
  Protected *Top.WordCount = 0
  ForEach Counts()
    If *Top = 0 Or Counts()\Count > *Top\Count
      *Top = @Counts()
    EndIf
  Next
  If *Top
    PrintN("Most frequent: " + *Top\Word + " (" + Str(*Top\Count) + ")")
  EndIf
  PrintN("Words: " + Str(TotalWords) + ", distinct: " + Str(MapSize(Counts())))
  PrintN("Ratio: " + StrF(MapSize(Counts()) / (TotalWords + 0.5), 3))
EndProcedure

If OpenConsole()
  If ReadWords(ProgramParameter(0))
    Report()
  Else
    PrintN("Cannot read the file")
  EndIf
  Select CountProgramParameters()
    Case 0, 1
      ; nothing more to do
    Default
      PrintN("Only the first file was read")
  EndSelect
  Repeat
    Delay(10)
  Until Inkey() <> "" Or #True
  CloseConsole()
EndIf

DataSection
  Greeting:
  Data.s "Hello", "World"
  Data.i 1, 2, 3, $10, %11
EndDataSection
