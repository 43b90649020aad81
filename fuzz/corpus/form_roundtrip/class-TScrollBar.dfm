object Form1: TForm1
  Left = 351
  Top = 245
  Width = 437
  Height = 323
  Caption = 'Rotatable Label'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 120
  TextHeight = 16
  object GradFill1: TGradFill
    Left = 0
    Top = 0
    Width = 429
    Height = 291
    ColorFlipped = False
    ColorFirst = clCream
    ColorLast = clSkyBlue
    FrameStyle = fsNone
    GridColor = clNavy
    GridMode = gmNone
    NrColors = 128
    Align = alClient
  end
  object MyRotLab: TRotLab
    Left = 8
    Top = 32
    Width = 249
    Height = 113
    Alignment = taCenter
    AntiAlias = True
    AutoCenter = False
    Caption = 'Hello World!'
    Color = clSilver
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clMaroon
    Font.Height = -18
    Font.Name = 'Arial'
    Font.Style = []
    FrameStyle = fsNone
    ParentColor = False
    ParentFont = False
    PosX = 80
    PosY = 40
    TextAngle = 25
    OnMouseMove = MyRotLabMouseMove
  end
  object Label1: TLabel
    Left = 168
    Top = 208
    Width = 72
    Height = 16
    Caption = 'Frame Style'
    FocusControl = ComboBox1
    Transparent = True
  end
  object Label2: TLabel
    Left = 8
    Top = 208
    Width = 88
    Height = 16
    Caption = 'Text Alignment'
    FocusControl = CBoxAlignment
    Transparent = True
  end
  object Label3: TLabel
    Left = 272
    Top = 128
    Width = 108
    Height = 16
    Caption = 'Background Color'
    FocusControl = CSelBakColor
    Transparent = True
  end
  object OOButAutoCenter: TOnOffBut
    Left = 272
    Top = 32
    Width = 121
    Height = 17
    AllowAllOff = True
    AutoCenter = False
    BottomTextAlignment = taCenter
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
    RightText = 'AutoCenter'
    RightTextAlignment = taLeftJustify
    TopSpace = 0
    TopTextAlignment = taCenter
    Transparent = True
    OnClick = OOButAutoCenterClick
  end
  object OOButTransparent: TOnOffBut
    Left = 272
    Top = 104
    Width = 121
    Height = 17
    AllowAllOff = True
    AutoCenter = False
    BottomTextAlignment = taCenter
    ButtonStyle = oobsCheckbox
    ColorBackgnd = clBtnFace
    ColorScheme = csBWG
    ColorText = clBlack
    FrameStyle = fsNone
    LeftSpace = 2
    LeftTextAlignment = taRightJustify
    Mode = oobmNormalBut
    MouseAction = oomaPlain
    OnOff = True
    RightText = 'Transparent'
    RightTextAlignment = taLeftJustify
    TopSpace = 0
    TopTextAlignment = taCenter
    Transparent = True
    OnClick = OOButTransparentClick
  end
  object LblFeedback: TLabel
    Left = 8
    Top = 8
    Width = 247
    Height = 16
    Alignment = taCenter
    AutoSize = False
    Caption = 'You can drag the label text with the mouse'
    Transparent = True
  end
  object OOButEnabled: TOnOffBut
    Left = 272
    Top = 80
    Width = 105
    Height = 17
    AllowAllOff = True
    AutoCenter = False
    BottomTextAlignment = taCenter
    ButtonStyle = oobsCheckbox
    ColorBackgnd = clBtnFace
    ColorScheme = csBWG
    ColorText = clBlack
    FrameStyle = fsNone
    LeftSpace = 2
    LeftTextAlignment = taRightJustify
    Mode = oobmNormalBut
    MouseAction = oomaPlain
    OnOff = True
    RightText = 'Enabled'
    RightTextAlignment = taLeftJustify
    TopSpace = 0
    TopTextAlignment = taCenter
    Transparent = True
    OnClick = OOButEnabledClick
  end
  object OOButAntiAlias: TOnOffBut
    Left = 272
    Top = 56
    Width = 121
    Height = 17
    AllowAllOff = True
    AutoCenter = False
    BottomTextAlignment = taCenter
    ButtonStyle = oobsCheckbox
    ColorBackgnd = clBtnFace
    ColorScheme = csBWG
    ColorText = clBlack
    FrameStyle = fsNone
    LeftSpace = 2
    LeftTextAlignment = taRightJustify
    Mode = oobmNormalBut
    MouseAction = oomaPlain
    OnOff = True
    RightText = 'AntiAlias'
    RightTextAlignment = taLeftJustify
    TopSpace = 0
    TopTextAlignment = taCenter
    Transparent = True
    OnClick = OOButAntiAliasClick
  end
  object Label4: TLabel
    Left = 8
    Top = 158
    Width = 64
    Height = 16
    Caption = 'Text Angle'
    FocusControl = SBarAngle
    Transparent = True
  end
  object SBarAngle: TScrollBar
    Left = 8
    Top = 176
    Width = 249
    Height = 20
    Max = 360
    Position = 25
    TabOrder = 0
    OnChange = SBarAngleChange
  end
  object ButSelFont: TButton
    Left = 272
    Top = 172
    Width = 145
    Height = 25
    Caption = 'Select Font'
    TabOrder = 1
    OnClick = ButSelFontClick
  end
  object ComboBox1: TComboBox
    Left = 168
    Top = 224
    Width = 145
    Height = 24
    Style = csDropDownList
    ItemIndex = 0
    TabOrder = 2
    OnChange = ComboBox1Change
    Items.Strings = (
      'fsNone'
      'fsSimple'
      'fsLowered'
      'fsRaised'
      'fsEmbossed'
      'fsEngraved')
  end
  object CBoxAlignment: TComboBox
    Left = 8
    Top = 224
    Width = 145
    Height = 24
    Style = csDropDownList
    ItemIndex = 2
    TabOrder = 3
    OnChange = CBoxAlignmentChange
    Items.Strings = (
      'Left Justified'
      'Right Justified'
      'Centered')
  end
  object EdCaption: TEdit
    Left = 8
    Top = 256
    Width = 305
    Height = 24
    TabOrder = 4
    Text = 'Hello World!'
    OnChange = EdCaptionChange
  end
  object CSelBakColor: TColSel
    Left = 272
    Top = 144
    Width = 145
    Height = 22
    ColorBarWidth = 30
    Enabled = True
    NumColors = 20
    SelColor = clSilver
    TabOrder = 5
    OnChange = CSelBakColorChange
  end
  object FontDialog1: TFontDialog
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'MS Sans Serif'
    Font.Style = []
  end
  object XScrollBar: TScrollBar
    Tag = 0
    Left = 0
    Top = 0
    Width = 121
    Height = 16
    Cursor = 0
    Hint = ''
    HelpType = htContext
    HelpKeyword = ''
    HelpContext = 0
    Align = alNone
    Anchors = [akLeft, akTop]
    Constraints.MaxHeight = 0
    Constraints.MaxWidth = 0
    Constraints.MinHeight = 0
    Constraints.MinWidth = 0
    DragCursor = -12
    DragKind = dkDrag
    DragMode = dmManual
    Enabled = True
    Kind = sbHorizontal
    LargeChange = 1
    Max = 100
    Min = 0
    PageSize = 0
    ParentShowHint = True
    PopupMenu = nil
    Position = 0
    ShowHint = False
    SmallChange = 1
    TabOrder = 4
    TabStop = True
    Visible = True
    OnChange = SBarAngleChange
    OnEnter = SBarAngleChange
    OnExit = SBarAngleChange
  end
end
