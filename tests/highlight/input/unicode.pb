; UTF-8 with its mark: words, strings and comments beyond ASCII.
Übersicht.s = "Grüße aus Köln" ; € and 日本
PROCEDURE Ändern(*été.Point)
  IF été\x > 1.5 : Ändern(*été) : ENDIF
  assert(#Ωmega) : LOGLINE ("π")
endprocedure
x = Ändern (@Übersicht)
	last line without a line end