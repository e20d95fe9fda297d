; 2D vectors.
Structure Vector2
  x.d
  y.d
EndStructure

Procedure.d Length(*v.Vector2)
  ProcedureReturn Sqr(*v\x * *v\x + *v\y * *v\y)
EndProcedure

Procedure Normalize(*v.Vector2)
  Protected l.d = Length(*v)
  If l > 0.0
    *v\x / l
    *v\y / l
  EndIf
EndProcedure

Macro Dot(a, b)
  (a\x * b\x + a\y * b\y)
EndMacro
