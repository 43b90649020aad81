object DragForm: TDragForm
  Left = 200
  Top = 120
  Width = 448
  Height = 300
  Caption = 'Hints, a popup menu and drag and drop'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  ShowHint = True
  TextHeight = 16
  object Background: TGradFill
    Left = 0
    Top = 0
    Width = 440
    Height = 268
    Hint = 'The background|Right-click a turned label for its menu'
    ColorFlipped = False
    ColorFirst = clCream
    ColorLast = clSkyBlue
    FrameStyle = fsNone
    GridColor = clNavy
    GridMode = gmNone
    NrColors = 64
    Align = alClient
  end
  object Source: TRotLab
    Left = 16
    Top = 16
    Width = 190
    Height = 150
    Cursor = crHandPoint
    Hint = 'Drag me|Drag the text onto the other label: it takes the angle'
    HelpType = htKeyword
    HelpKeyword = 'turned-label'
    Alignment = taCenter
    AntiAlias = True
    AutoCenter = True
    Caption = 'Drag me'
    Color = clSilver
    Constraints.MinWidth = 120
    DragCursor = crMultiDrag
    DragMode = dmAutomatic
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clMaroon
    Font.Height = -20
    Font.Name = 'Arial'
    Font.Style = []
    FrameStyle = fsRaised
    ParentColor = False
    ParentFont = False
    PopupMenu = LabelMenu
    PosX = 95
    PosY = 75
    TextAngle = 30
    OnEndDrag = SourceEndDrag
  end
  object Target: TRotLab
    Left = 232
    Top = 16
    Width = 190
    Height = 150
    Hint = 'Drop here|Drop the other label here'
    HelpContext = 20
    Alignment = taCenter
    Anchors = [akLeft, akTop, akRight]
    AntiAlias = True
    AutoCenter = True
    Caption = 'Drop here'
    Color = clSilver
    Constraints.MaxWidth = 320
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clNavy
    Font.Height = -20
    Font.Name = 'Arial'
    Font.Style = []
    FrameStyle = fsLowered
    ParentColor = False
    ParentFont = False
    PopupMenu = LabelMenu
    PosX = 95
    PosY = 75
    TextAngle = 0
    OnDragDrop = TargetDragDrop
    OnDragOver = TargetDragOver
  end
  object Bold: TOnOffBut
    Left = 16
    Top = 184
    Width = 150
    Height = 20
    Hint = 'Bold captions'
    AllowAllOff = True
    AutoCenter = False
    ButtonStyle = oobsCheckbox
    ColorBackgnd = clBtnFace
    ColorScheme = csBWG
    ColorText = clBlack
    FrameStyle = fsNone
    LeftSpace = 2
    LeftTextAlignment = taRightJustify
    Mode = oobmNormalBut
    MouseAction = oomaPlain
    OnOff = False
    RightText = 'Bold captions'
    RightTextAlignment = taLeftJustify
    TopSpace = 1
    TopTextAlignment = taCenter
    Transparent = True
    Anchors = [akLeft, akBottom]
    PopupMenu = LabelMenu
    OnClick = BoldClick
  end
  object Status: TLabel
    Left = 16
    Top = 232
    Width = 408
    Height = 16
    Anchors = [akLeft, akRight, akBottom]
    AutoSize = False
    Caption = 'Point at a control'
    Transparent = True
  end
  object LabelMenu: TPopupMenu
    OnPopup = LabelMenuPopup
    object TurnLeft: TMenuItem
      Caption = 'Turn &left'
      OnClick = TurnLeftClick
    end
    object TurnRight: TMenuItem
      Caption = 'Turn &right'
      OnClick = TurnRightClick
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object Smooth: TMenuItem
      AutoCheck = True
      Caption = '&Anti-aliased'
      Checked = True
      OnClick = SmoothClick
    end
    object Frames: TMenuItem
      Caption = '&Frame'
      object FrameNone: TMenuItem
        Caption = '&None'
        GroupIndex = 1
        RadioItem = True
        OnClick = FrameClick
      end
      object FrameRaised: TMenuItem
        Caption = '&Raised'
        GroupIndex = 1
        RadioItem = True
        OnClick = FrameClick
      end
      object FrameLowered: TMenuItem
        Caption = '&Lowered'
        GroupIndex = 1
        RadioItem = True
        OnClick = FrameClick
      end
    end
  end
end
