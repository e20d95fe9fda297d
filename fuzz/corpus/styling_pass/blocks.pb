;{ region
Procedure.i Sum(*values.Integer, count)
  Protected i, total = 0 ; running total
  For i = 0 To count - 1
    If *values\i > $FF Or %1010 = 10
      total + PeekI(*values + i * SizeOf(Integer))
    ElseIf #PB_Any
      Debug "text ; not a comment" + ~"esc\"aped"
    EndIf
  Next
  ProcedureReturn total
EndProcedure
;}
Structure Point : x.l : y.l : EndStructure
Macro M(a) : a#_x = 1.5e3 : EndMacro
