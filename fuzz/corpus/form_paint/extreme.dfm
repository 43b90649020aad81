object Form: TForm
  Left = -2147483648
  Top = 2147483647
  Width = 32767
  Height = 300
  PixelsPerInch = 144
  object Lab: TRotLab
    Left = 2147483647
    Top = -2147483648
    Width = 2147483647
    Height = -1
    AutoCenter = False
    PosX = -2147483648
    PosY = 2147483647
    TextAngle = -2147483648
    Color = $7FFFFFFF
  end
  object Fill: TGradFill
    Left = -1
    Top = -1
    Width = 32767
    Height = 32767
  end
end
