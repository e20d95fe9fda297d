; Line-based TCP server helpers.
Structure Client
  ID.i
  Buffer.s
EndStructure

Global NewMap Clients.Client()

Procedure AcceptClient(Connection)
  AddMapElement(Clients(), Str(Connection))
  Clients()\ID = Connection
EndProcedure

Procedure DropClient(Connection)
  If FindMapElement(Clients(), Str(Connection))
    DeleteMapElement(Clients())
  EndIf
EndProcedure
