; Minimal HTTP GET over a plain TCP connection.
EnableExplicit

Procedure.s HttpGet(Host.s, Path.s = "/", Port = 80)
  Protected Connection, Request.s, Result.s, *Buffer, Size
  Connection = OpenNetworkConnection(Host, Port)
  If Connection = 0
    ProcedureReturn ""
  EndIf
  Request = "GET " + Path + " HTTP/1.0" + #CRLF$ + "Host: " + Host + #CRLF$ + #CRLF$
  SendNetworkString(Connection, Request, #PB_UTF8)
  *Buffer = AllocateMemory(65536)
  Repeat
    If NetworkClientEvent(Connection) = #PB_NetworkEvent_Data
      Size = ReceiveNetworkData(Connection, *Buffer, 65536)
      If Size > 0
        Result + PeekS(*Buffer, Size, #PB_UTF8 | #PB_ByteLength)
      EndIf
    Else
      Delay(10)
    EndIf
  Until Size <= 0 And Result <> ""
  FreeMemory(*Buffer)
  CloseNetworkConnection(Connection)
  ProcedureReturn Result
EndProcedure
