; Tokenizer corner cases: every kind of token the highlighter knows.
EnableExplicit

#Answer = 42
#Ratio = 1.5
# Spaced = 0
x = 10.5 : y = .5 : z = 1. : w = 1.2.3
bad = 12abc + 1e5 + $FF + %1010
a.i = 7
*p = @a
*q.Point = ?Label
Debug PeekI(*p)
Debug Len ("text")
Debug Str(a)+"!"
s$ = "unterminated string
t$ = "with ; inside" ; and a real comment
u$ = ""
v$ = "a" + "b"+"c"
If a<>b And a<=b : EndIf
c = a ! b | ~a & b % 2
Point\x = 1 : Point\y = Point\x * 2
Dim arr.l(10) : arr(0) = arr( 1 )
Foo (1) : Foo	(2) : !Foo(3)
EndIf:If
x.If = 1
;{ a comment fold marker opens a block, ;} further in counts for nothing
;}
	Tabbed	=	1
Größe = 3 : Straße$ = "Weiß"
Assert(x) : LogLine ("y") : ASSERT(z)
MessageRequester("Title", "Text", #PB_MessageRequester_Ok)
ProcedureReturn #True
x=-1:y=+2:z=a*-b
Label:
DataSection : Data.l 1, 2, 3 : EndDataSection
