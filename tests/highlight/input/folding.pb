; Folding: nested blocks, one-line blocks, unbalanced ends and fold words
; where they must not count.

Procedure Outer(a.i)
  If a > 0
    While a > 0
      a - 1
    Wend
  ElseIf a < 0
    Repeat : a + 1 : Until a = 0
  Else
    For i = 1 To 10 : Next
  EndIf
  ProcedureReturn a
EndProcedure

EndIf
EndIf : EndIf

Procedure P() : EndProcedure

Procedure Q()
  EndIf : If b
EndProcedure

While x
Wend : Wend
z = 0

s$ = "If this were code, it would fold"
; If a comment said so, nothing would fold
#If = 1
*While = 0
x.For = 1
#EndIf = 0

DeclareModule Shapes
  Structure Point
    x.i
    y.i
  EndStructure
  Declare Area(*p.Point)
EndDeclareModule

Module Shapes
  Procedure Area(*p.Point)
    With *p
      ProcedureReturn \x * \y
    EndWith
  EndProcedure
EndModule

CompilerIf #PB_Compiler_OS = #PB_OS_Linux
  Macro Twice(v)
    (v) * 2
  EndMacro
CompilerElse
  Enumeration
    #First
    #Second
  EndEnumeration
CompilerEndIf

Select x
  Case 1 : Debug "one"
  Default
    ForEach List()
    Next
EndSelect

If open
  If deeper
    If deepest
