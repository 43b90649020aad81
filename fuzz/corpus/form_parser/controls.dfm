object Form: TForm
  Left = 10
  Top = 10
  Width = 300
  Height = 240
  Caption = 'Seed '#233't'#13#10'two'
  PixelsPerInch = 120
  TextHeight = 13
  object Fill: TGradFill
    Align = alClient
    FillType = gtRadial
    GridMode = gmBoth
    FrameStyle = fsRaised
    NrColors = 64
  end
  object Lab: TRotLab
    Left = 8
    Top = 8
    Width = 150
    Height = 100
    AutoCenter = False
    Caption = 'Turned'
    FrameStyle = fsLowered
    PosX = 40
    PosY = 30
    TextAngle = 30
    Transparent = False
    Font.Style = [fsBold, fsItalic]
  end
  object Lbl: TLabel
    Left = 8
    Top = 120
    Width = 60
    Height = 16
    Caption = 'Plain label'
    Layout = tlCenter
    WordWrap = True
  end
  object Bar: TScrollBar
    Left = 8
    Top = 140
    Width = 150
    Height = 17
    Max = 360
    Position = 25
  end
  object Ed: TEdit
    Left = 8
    Top = 160
    Width = 100
    Height = 22
    Text = 'text'
  end
  object Btn: TButton
    Left = 120
    Top = 160
    Width = 80
    Height = 25
    Caption = 'Button'
  end
  object Combo: TComboBox
    Left = 170
    Top = 8
    Width = 100
    Height = 24
    Style = csDropDownList
    ItemIndex = 1
    Items.Strings = (
      'one'
      'two')
  end
  object Dlg: TFontDialog
    Font.Name = 'Arial'
  end
end
