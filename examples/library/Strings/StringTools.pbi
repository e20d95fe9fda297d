; Small string helpers missing from the standard library.
Procedure.s Repeat$(Text.s, Count)
  Protected Result.s, i
  For i = 1 To Count
    Result + Text
  Next
  ProcedureReturn Result
EndProcedure

Procedure.i StartsWith(Text.s, Prefix.s)
  ProcedureReturn Bool(Left(Text, Len(Prefix)) = Prefix)
EndProcedure

Procedure.s PadLeft(Text.s, Width, Fill.s = " ")
  While Len(Text) < Width
    Text = Fill + Text
  Wend
  ProcedureReturn Text
EndProcedure
