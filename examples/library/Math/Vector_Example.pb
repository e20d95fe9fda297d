XIncludeFile "Vector.pb"

Define v.Vector2
v\x = 3 : v\y = 4
Debug Length(@v) ; 5.0
Normalize(@v)
Debug StrD(v\x, 2) + ", " + StrD(v\y, 2)
